/*
 * Drives the saved-locations page through its buttons and its double-click method without opening
 * a real dialog. The fixture swaps the question, input and message handlers for lambdas that
 * record the text and return answers preset by the test, and gives the page two hooks, one
 * supplying the view centre and one taking jumps. A test sets the answers, acts on the page, then
 * compares Locations() and the recorded questions, prompts, messages and jumps.
 */
#include "ui/radar/locations_page.h"

#include "platform/message_dialog.h"
#include "support/file_bytes.h"
#include "ui/common/modal_dialogs.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// Lets GoogleTest print a location in a failed comparison, for example as "1,1 a". It stands
// outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup.
void PrintTo(const TLocation& ALocation, std::ostream* AOut) {
    *AOut << ALocation.X << "," << ALocation.Y << " " << ALocation.Name.toStdString();
}

namespace {

class LocationsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each setter returns the handler it replaces, kept for TearDown. The lambdas capture the
        // fixture, so they must not stay installed after it is destroyed.
        previousQuestion = SetQuestionDialogHandler([this](const QString&, const QString& AText) {
            questions << AText;
            return answer;
        });
        previousPrompt =
            SetInputQueryHandler([this](const QString& ACaption, const QString& APrompt, const QString&) {
                prompts << ACaption + QLatin1Char('|') + APrompt;
                return entered;
            });
        previousMessages = SetMessageDialogHandler(
            [this](TMessageKind, const QString&, const QString& AText) { messages << AText; });
        page = std::make_unique<TLocationsPage>(
            nullptr,
            TLocationsPage::THooks{[this] { return view; },
                                   [this](uint16_t AX, uint16_t AY) { jumps.push_back(QPoint(AX, AY)); }});
    }
    void TearDown() override {
        // The page goes first, while the handlers and the members its hooks read still exist.
        page.reset();
        SetQuestionDialogHandler(std::move(previousQuestion));
        SetInputQueryHandler(std::move(previousPrompt));
        SetMessageDialogHandler(std::move(previousMessages));
    }

    void select(int ARow) { page->vstLocations->setCurrentItem(page->vstLocations->topLevelItem(ARow)); }

    std::unique_ptr<TLocationsPage> page;
    QPoint view{12, 34};
    std::vector<QPoint> jumps;
    bool answer = false;
    // nullopt stands for a cancelled prompt, while an engaged but empty string is an accepted
    // empty name.
    std::optional<QString> entered;
    QStringList questions, prompts, messages;
    TQuestionDialogHandler previousQuestion;
    TInputQueryHandler previousPrompt;
    TMessageDialogHandler previousMessages;
    QTemporaryDir dir;
};

TEST_F(LocationsPageTest, TheListShowsCoordinatesAndNamesInTwoColumns) {
    EXPECT_EQ(page->vstLocations->headerItem()->text(0), QStringLiteral("Кординаты"));
    EXPECT_EQ(page->vstLocations->headerItem()->text(1), QStringLiteral("Название"));
    for (QToolButton* button : {page->btnAddLocation, page->btnDeleteLocation, page->btnClearLocations})
        EXPECT_FALSE(button->toolTip().isEmpty());
    page->AddLocation({4464, 7, QStringLiteral("Бухта")});
    EXPECT_EQ(page->vstLocations->topLevelItem(0)->text(0), QStringLiteral("4464, 7"));
    EXPECT_EQ(page->vstLocations->topLevelItem(0)->text(1), QStringLiteral("Бухта"));
}

// Three clicks give three prompts but two locations: the empty name is stored, the cancelled one
// is not. Both entries take 12, 34 from the view hook.
TEST_F(LocationsPageTest, AddAsksForANameAndTakesTheViewCentre) {
    entered = QStringLiteral("Лес");
    page->btnAddLocation->click();
    entered = QString();
    page->btnAddLocation->click();
    entered = std::nullopt;
    page->btnAddLocation->click();
    EXPECT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts.value(0), QStringLiteral("New Location|Enter the name of the new location:"));
    EXPECT_EQ(page->Locations(),
              (std::vector<TLocation>{{12, 34, QStringLiteral("Лес")}, {12, 34, QString()}}));
}

TEST_F(LocationsPageTest, DeleteRemovesTheSelectedOneWithoutAsking) {
    page->AddLocation({1, 1, "a"});
    page->AddLocation({2, 2, "b"});
    // With no row selected, the delete button must leave both entries alone.
    page->vstLocations->clearSelection();
    page->btnDeleteLocation->click();
    EXPECT_EQ(page->Locations().size(), 2u);
    select(0);
    page->btnDeleteLocation->click();
    EXPECT_EQ(page->Locations(), (std::vector<TLocation>{{2, 2, "b"}}));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(LocationsPageTest, ClearAsksAndNoKeepsTheList) {
    page->AddLocation({1, 1, "a"});
    answer = false;
    page->btnClearLocations->click();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral("Вы уверены что хотите удалить все сохраненные локации?")});
    EXPECT_EQ(page->Locations().size(), 1u);
    answer = true;
    page->btnClearLocations->click();
    EXPECT_TRUE(page->Locations().empty());
}

TEST_F(LocationsPageTest, ADoubleClickJumpsToTheSelectedLocation) {
    page->AddLocation({1, 2, "a"});
    page->AddLocation({300, 400, "b"});
    // No row has been selected yet, so the call must not reach the jump hook.
    page->vstLocationsDblClick();
    EXPECT_TRUE(jumps.empty());
    select(1);
    page->vstLocationsDblClick();
    EXPECT_EQ(jumps, std::vector<QPoint>{QPoint(300, 400)});
}

// The location added beforehand shows that a failed read empties the list instead of keeping old
// entries. The broken bytes must survive unchanged under the .bad name, and the single warning
// must mention that name.
TEST_F(LocationsPageTest, AMalformedFileWarnsWithTheNameItWasMovedTo) {
    const QString file = dir.filePath(QStringLiteral("Locations.xml"));
    WriteFileBytes(file, "<Locations><Location");
    page->AddLocation({1, 1, "stale"});
    page->ReadLocations(file);
    EXPECT_TRUE(page->Locations().empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Locations.xml.bad"))) << messages[0].toStdString();
    EXPECT_EQ(ReadFileBytes(file + QStringLiteral(".bad")), "<Locations><Location");
}

} // namespace
