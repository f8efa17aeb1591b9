#pragma once
// Builds the real main window offscreen in a temporary folder that holds a "win.com", so that
// folder is both the current directory and the settings directory.

#include "FormAccess.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "platform/ErrorGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousDir = QDir::currentPath();
        QDir::setCurrent(folder());
        writeFile("win.com", "");
        // Recovery copies stay in the test's folder too.
        previousStateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", path("state").toUtf8());
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(previousDir);
        qputenv("XDG_STATE_HOME", previousStateHome);
    }

    // Constructor, creation handler and first showing, as the program entry does.
    TDedidErezar& start() {
        window = std::make_unique<TDedidErezar>(dialogs);
        window->FormCreate();
        window->show();
        QApplication::processEvents();
        return *window;
    }

    QString folder() const { return QString::fromStdString(temp.path()); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }

    Ui::DedidErezar& ui() { return FormAccess::of(*window); }

    // A save writes in the background: these wait for its end as the next command would, and a
    // failure ends in the scripted error box as it does from the event loop.
    void saved() {
        dedid::platform::guarded([this] { window->FinishSaving(); });
    }
    void save() {
        ui().Save1->trigger();
        saved();
    }

    dedid::test_support::TempFolder temp;
    QString previousDir;
    QByteArray previousStateHome;
    ScriptedDialogs dialogs;
    std::unique_ptr<TDedidErezar> window;
};
