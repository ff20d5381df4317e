#pragma once

#include "net/access_level.h"
#include "net/region_info.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QWidget;
class TfrmRegionControl;

// "Редактирование аккаунта": one account's name, password, access level and allowed regions. The
// account window prepares it, runs it modally and reads it back; the dialog itself sends nothing.
// Its region list follows the region window through that window's signals. OK refuses a password,
// and a name that can be typed, longer than a login can send, since such an account could never
// log in.
class TfrmEditAccount : public QDialog {
    Q_OBJECT

public:
    TfrmEditAccount(TfrmRegionControl* ARegionControl, QWidget* AOwner);
    ~TfrmEditAccount() override;

    // Selects the entry of a known level; any other level selects none, and SelectedAccessLevel
    // then gives that level back until the user picks an entry.
    void ShowAccessLevel(TAccessLevel AAccessLevel);
    TAccessLevel SelectedAccessLevel() const;
    // Checks the entries named in ARegions (letter case aside); none given unchecks every entry.
    void ShowRegions(const QList<QByteArray>* ARegions);
    // The names of the checked entries, in list order, as the server sent them.
    QList<QByteArray> CheckedRegions() const;

    // A new account's name is typed in the normal window colour; an existing one's is shown
    // read-only in the button-face colour.
    void SetUsernameEditable(bool AEditable);

    void RegionModified(const TRegionInfo& ARegionInfo);
    void RegionDeleted(const QByteArray& AName);
    void RegionListChanged(QObject* ASender);

    void accept() override;

    QTabWidget* PageControl1;
    QWidget* tsGeneral;
    QWidget* tsRegions;
    QLabel* lblUsername;
    QLineEdit* edUsername;
    QLabel* lblPassword;
    QLineEdit* edPassword;
    QLabel* lblPasswordHint;
    QLabel* lblAccessLevel;
    QComboBox* cbAccessLevel;
    QLabel* Label1;
    QListWidget* cbRegions;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void FormCreate();
    void FormShow();
    // The row of the first entry with that name, letter case aside, or -1.
    int FindRegion(const QByteArray& AName) const;
    void AppendRegion(const QByteArray& AName);

    QPointer<TfrmRegionControl> FRegionControl;
    TAccessLevel FShownAccessLevel = TAccessLevel::alNormal;
};
