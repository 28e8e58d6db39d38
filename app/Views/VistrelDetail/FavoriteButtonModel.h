#pragma once

#include "ProfileManager.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One vistrel's favourite mark behind a heart button: the state follows the profile's favourites, and a
// tap asks for the opposite of what is shown (never a blind toggle). A tap while a change is under way is
// ignored. Failures keep the state and go to standard output only, as the button's style words them.
class FavoriteButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProfileManager* profileManager READ profileManager WRITE setProfileManager NOTIFY
                   profileManagerChanged)
    Q_PROPERTY(QString vistrelId READ vistrelId WRITE setVistrelId NOTIFY vistrelIdChanged)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(bool isFavorited READ isFavorited NOTIFY isFavoritedChanged)
    Q_PROPERTY(bool isChanging READ isChanging NOTIFY isChangingChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY helpTextChanged)

public:
    // `Library`: the bare heart of the Library's inspector; `Detail`: the detail page's round button.
    enum class Style { Library, Detail };
    Q_ENUM(Style)

    explicit FavoriteButtonModel(QObject* parent = nullptr);

    ProfileManager* profileManager() const { return profiles_; }
    void setProfileManager(ProfileManager* profiles);
    QString vistrelId() const { return vistrelId_; }
    void setVistrelId(const QString& vistrelId);
    Style style() const { return style_; }
    void setStyle(Style style);
    bool isFavorited() const { return isFavorited_; }
    bool isChanging() const { return isChanging_; }
    QString helpText() const;
    // What a failed change prints, line by line: the library heart adds the cloud error's code.
    static QStringList failureLines(Style style, const std::exception& error);

    // Reads the state, as when the button comes on screen.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void tap();

signals:
    void profileManagerChanged();
    void vistrelIdChanged();
    void styleChanged();
    void isFavoritedChanged();
    void isChangingChanged();
    void helpTextChanged();
    // A change went through: the library heart pops.
    void changed();

private:
    QCoro::Task<> change(bool wanted);
    void readState();
    void setChanging(bool changing);
    void printFailure(const std::exception& error) const;

    QPointer<ProfileManager> profiles_;
    QString vistrelId_;
    Style style_ = Style::Library;
    bool isFavorited_ = false;
    bool isChanging_ = false;
};
