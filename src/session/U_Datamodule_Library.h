// U_Datamodule_Library: the library's shared data module. It holds the one
// database every query of the library runs on (Database1, name "Data_Base"), the
// localization dispatcher and the grid suite's translator.
//
// Before the first DBSync, Database1 opens a connection of its own with the
// installation settings (installation_settings.h) and prepares it in
// Database1AfterConnect (role, national-language settings, company). After DBSync
// it runs on the host's connection and none of that set-up runs.
//
// Screens never reach the module through a reference: their queries name the
// database "Data_Base".
#pragma once

#include "session/grid_localizer.h"
#include "platform/settings/installation_settings.h"
#include "session/language_dispatcher.h"

#include "platform/data/database.h"

#include <QObject>
#include <QString>

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Runs DataModuleCreate; an error there goes to the application's error
    // handling and the module is still created.
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    data::Database* const Database1;
    LanguageDispatcher* const siLangDispatcher_Main;
    GridLocalizer* const cxLocalizer;

    // Makes the company the connection's current company; database errors propagate.
    void SetEmpresa(double codigo_empresa);

    // Loads cxLocalizer from "traducaodevexpress.ini" beside the process's
    // executable, when that file exists.
    void DataModuleCreate(QObject* Sender);
    // Prepares a connection Database1 opened itself: role, NLS settings, company.
    void Database1AfterConnect(data::Database& Sender);

    // The translation file DataModuleCreate looks for.
    static QString translationFileName();

    // Why the installation settings could not be read; empty when they were.
    const QString& settingsProblem() const { return settings_.problem; }

private:
    InstallationSettings settings_;
};
