// The library's localization dispatcher: the list of interface languages and the
// active one. Translation components register by listening to the change.
#pragma once

#include <QObject>
#include <QStringList>

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    // Languages are numbered from 1 in the order given; the first is active.
    explicit LanguageDispatcher(QStringList languages, QObject* parent = nullptr);

    const QStringList& languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    // Takes any number as given, in range or not: components decide what an
    // unknown language means.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    QStringList languages_;
    int active_ = 1;
};
