#pragma once

#include <QString>
#include <QToolButton>

class QActionEvent;

// A tool bar button keeps the hint stored on it, where a plain button takes its action's hint
// again whenever the action changes (enabled, checked).
class THintedToolButton : public QToolButton {
public:
    THintedToolButton(QWidget* AParent, const QString& AHint) : QToolButton(AParent), FHint(AHint) {
        setToolTip(FHint);
    }

    // Stores a new hint and shows it.
    void SetHint(const QString& AHint) {
        FHint = AHint;
        setToolTip(FHint);
    }
    const QString& Hint() const { return FHint; }

protected:
    void actionEvent(QActionEvent* AEvent) override {
        QToolButton::actionEvent(AEvent);
        if (!FHint.isEmpty())
            setToolTip(FHint);
    }

private:
    QString FHint;
};
