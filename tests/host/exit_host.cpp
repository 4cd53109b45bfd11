// A host for the exit tests: runs the steps named on its command line in order,
// then returns from main, so that every way a host can end is a process of its own.
//
//   exit_host LIBRARY STEP...
//
// Steps: app (a QApplication, left alive unless destroyed), core-app (a
// QCoreApplication, which the library cannot run on), destroy-app, load, sync (a
// plant database adopted with DBSync), screen (a non-modal lookup screen), sound (a
// code typed in that screen that plays the error sound and shows the message,
// closed after a while), exports (each export called, its error printed as
// "Export: message"), libexit, unload, database (a database of the host's own
// named Data_Base), set-date-format, print-date-format.
#include "host/label_library.h"

#include "session/plant_test_database.h"

#include "platform/data/database.h"
#include "platform/data/session.h"
#include "platform/format/format_settings.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// A mono 8 kHz 16-bit WAV of a quarter second of a low tone.
QByteArray toneWav()
{
    const quint32 samples = 2000;
    QByteArray wav;
    auto put = [&wav](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    wav += "RIFF";
    put(36 + 2 * samples, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(2 * samples, 4);
    for (quint32 i = 0; i < samples; ++i)
        put((i / 20) % 2 ? 0x0800 : 0xF800, 2);
    return wav;
}

QWidget* visibleWindow(const char* className)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits(className))
            return window;
    return nullptr;
}

class Host {
public:
    explicit Host(const char* library) : libraryFile_(library) {}

    bool run(const std::string& step)
    {
        const std::map<std::string, std::function<void()>> steps = {
            {"app", [this] { application_ = new QApplication(argc_, argv_); }},
            {"core-app", [this] { application_ = new QCoreApplication(argc_, argv_); }},
            {"destroy-app", [this] { delete application_; application_ = nullptr; }},
            {"load", [this] { load(); }},
            {"sync", [this] { sync(); }},
            {"screen", [this] { Ex_F_ConsultaEtiqueta_(0, 0); }},
            {"sound", [] { playErrorSound(); }},
            {"exports", [this] { callEveryExport(); }},
            {"libexit", [this] { LibExit_(); }},
            {"unload", [this] { dlclose(library_); }},
            {"database", [this] { ownDatabase(); }},
            {"set-date-format", [] { format::formatSettings().shortDateFormat = QStringLiteral("yyyy-mm-dd"); }},
            {"print-date-format",
             [] { std::printf("date format: %s\n", qPrintable(format::formatSettings().shortDateFormat)); }},
        };
        const auto found = steps.find(step);
        if (found == steps.end()) {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return false;
        }
        found->second();
        std::fflush(stdout);
        return true;
    }

private:
    void load()
    {
        library_ = dlopen(libraryFile_, RTLD_NOW | RTLD_LOCAL);
        if (!library_)
            throw std::runtime_error(dlerror());
        DBSync_ = reinterpret_cast<DBSyncFunction>(dlsym(library_, "DBSync"));
        Ex_F_ConsultaEtiqueta_ = reinterpret_cast<Ex_F_ConsultaEtiquetaFunction>(dlsym(library_, "Ex_F_ConsultaEtiqueta"));
        LibExit_ = reinterpret_cast<LibExitFunction>(dlsym(library_, "LibExit"));
    }

    // Left open to the end, as a host that ends without closing does.
    void sync()
    {
        plant_ = std::make_unique<spine_test::PlantTestDatabase>();
        const data::DatabaseHandle handle =
            data::Session::defaultSession().openConnection(QStringLiteral("PLANT_TEST"), plant_->loginParameters());
        DBSync_(0, static_cast<std::uintptr_t>(handle), 0);
    }

    void ownDatabase()
    {
        database_ = std::make_unique<data::Database>();
        database_->setDatabaseName(QStringLiteral("Data_Base"));
    }

    void callEveryExport()
    {
        const std::pair<const char*, std::function<void()>> calls[] = {
            {"DBSync", [this] { DBSync_(0, 0, 0); }},
            {"Ex_F_ConsultaEtiqueta", [this] { Ex_F_ConsultaEtiqueta_(0, 1); }},
            {"LibExit", [this] { LibExit_(); }},
        };
        for (const auto& [name, call] : calls) {
            try {
                call();
                std::printf("%s: no error\n", name);
            } catch (const std::exception& e) {
                std::printf("%s: %s\n", name, e.what());
            }
        }
    }

    // "X" is no label: the screen shows its message and plays the error sound.
    static void playErrorSound()
    {
        QWidget* screen = visibleWindow("TF_ConsultaEtiqueta");
        if (!screen)
            throw std::runtime_error("no lookup screen is showing");
        auto* code = screen->findChild<QLineEdit*>(QStringLiteral("edtCodBar"));
        code->setEnabled(true);
        code->setText(QStringLiteral("X"));
        code->setFocus();
        QTimer::singleShot(700, [] {
            if (QWidget* message = QApplication::activeModalWidget())
                message->close();
        });
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(code, &enter);
    }

    int argc_ = 1;
    char program_[10] = "exit_host";
    char* argv_[2] = {program_, nullptr};
    const char* libraryFile_;
    QCoreApplication* application_ = nullptr;
    void* library_ = nullptr;
    DBSyncFunction DBSync_ = nullptr;
    Ex_F_ConsultaEtiquetaFunction Ex_F_ConsultaEtiqueta_ = nullptr;
    LibExitFunction LibExit_ = nullptr;
    std::unique_ptr<spine_test::PlantTestDatabase> plant_;
    std::unique_ptr<data::Database> database_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: exit_host LIBRARY STEP...\n");
        return 2;
    }
    // The sound the error message plays.
    QTemporaryDir folder;
    QFile sound(folder.filePath(QStringLiteral("Erro.wav")));
    if (!sound.open(QIODevice::WriteOnly) || sound.write(toneWav()) < 0)
        return 2;
    sound.close();
    qputenv("LABEL_SOUND_ERROR", sound.fileName().toLocal8Bit());

    // What the steps made stays as it is at the end (a QApplication stays alive).
    Host host(argv[1]);
    for (int i = 2; i < argc; ++i) {
        try {
            if (!host.run(argv[i]))
                return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "step %s failed: %s\n", argv[i], e.what());
            return 3;
        }
    }
    return 0;
}
