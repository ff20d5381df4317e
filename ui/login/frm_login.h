#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QToolButton;
class TIniFile;

// The login dialog: server, port, account, password and the folder of the game's data files. It
// remembers the last entries in LoginSettings.ini and keeps named profiles, one INI file each, in
// the Profiles folder of the configuration folder; the password is never written. It closes with
// Accepted only once the data folder holds every file the client reads, and tells the connection
// module about every other close through ACheckClose.
class TfrmLogin : public QDialog {
    Q_OBJECT

public:
    // The toolkit's prompts, replaceable so that tests never block in a modal loop.
    using TInputQuery = std::function<bool(const QString& ACaption, const QString& APrompt, QString& AValue)>;
    using TSelectDirectory = std::function<QString(const QString& AStartDir)>;

    // AConfigDir is the configuration folder with a trailing separator; empty means UserConfigDir().
    TfrmLogin(QWidget* AParent, std::function<void(QObject* ASender)> ACheckClose,
              const QString& AConfigDir = QString());

    void done(int AResult) override;

    void btnOKClick();
    void btnCancelClick();
    void btnSaveProfileClick();
    void btnDeleteProfileClick();
    void btnBrowseDataClick();
    // AFromUser: the user picked the item, so the focus moves on to the password.
    void cbProfileChange(bool AFromUser);

    QString SettingsFileName() const;
    QString ProfileFileName(const QString& AName) const;
    const QString& ProfilePath() const { return FProfilePath; }

    // A name becomes part of a path: it must not be empty nor reach outside the profile folder.
    static bool IsValidProfileName(const QString& AName);

    TInputQuery InputQuery;
    TSelectDirectory SelectDirectory;

    QGroupBox* gbConnection;
    QLabel* imgHost;
    QLabel* lblHost;
    QLineEdit* edHost;
    QSpinBox* edPort;
    QLabel* imgUsername;
    QLabel* lblUsername;
    QLineEdit* edUsername;
    QLabel* imgPassword;
    QLabel* lblPassword;
    QLineEdit* edPassword;
    QGroupBox* gbData;
    QLabel* lblData;
    QLineEdit* edData;
    QToolButton* btnBrowseData;
    QGroupBox* gbActions;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QGroupBox* gbProfiles;
    QComboBox* cbProfile;
    QToolButton* btnSaveProfile;
    QToolButton* btnDeleteProfile;
    QLabel* lblVersion;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void CreateControls();
    void FormCreate();
    void FormShow();
    void FormClose(int AResult);

    // Fills the fields from a settings or profile file; only the default host differs.
    void ReadFields(const TIniFile& AIni, const QString& ADefaultHost);
    void WriteFields(TIniFile& AIni) const;
    void ReportWriteFailure(const QString& AFileName);

    std::function<void(QObject*)> FCheckClose;
    QString FConfigDir;
    QString FProfilePath;
};
