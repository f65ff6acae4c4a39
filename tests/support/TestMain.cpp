// Shared main of the window tests: a QApplication on the offscreen platform.
//
// Each run gets a folder of its own, so that runs side by side (ctest --parallel runs every
// case as its own process) share no file: the executable is linked into a new folder and
// run from there, so the profile beside the executable, the files beside the profile and
// the user's configuration folder (HOME, XDG_CONFIG_HOME) are the run's own. The folder is
// removed when the run ends.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kFolderVariable = "MARVOLT_TEST_FOLDER";

bool ListsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

// Runs this executable again from a new folder beside it; returns only when that fails.
void RunInOwnFolder(char** argv)
{
    const QString sExe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QFileInfo exe(sExe);
    QByteArray folder = QFile::encodeName(exe.absolutePath() + QStringLiteral("/.runs/") + exe.fileName()) + ".XXXXXX";
    QDir().mkpath(QFileInfo(QFile::decodeName(folder)).absolutePath());
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "test: no folder of its own (%s); running in place\n", std::strerror(errno));
        return;
    }
    const QByteArray copy = folder + '/' + QFile::encodeName(exe.fileName());
    // A hard link where the file system allows it, a copy otherwise.
    if (::link(QFile::encodeName(sExe).constData(), copy.constData()) != 0
        && !QFile::copy(sExe, QFile::decodeName(copy))) {
        std::fprintf(stderr, "test: cannot place the executable in %s; running in place\n", folder.constData());
        QDir(QFile::decodeName(folder)).removeRecursively();
        return;
    }
    setenv(kFolderVariable, folder.constData(), 1);
    const QByteArray home = folder + "/home";
    mkdir(home.constData(), 0700);
    setenv("HOME", home.constData(), 1);
    const QByteArray config = home + "/.config";
    setenv("XDG_CONFIG_HOME", config.constData(), 1);
    execv(copy.constData(), argv);
    std::fprintf(stderr, "test: cannot run %s (%s); running in place\n", copy.constData(), std::strerror(errno));
    unsetenv(kFolderVariable);
    QDir(QFile::decodeName(folder)).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty(kFolderVariable) && !ListsOnly(argc, argv))
        RunInOwnFolder(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/marvolt-test-runtime-" + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    int iResult = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        iResult = RUN_ALL_TESTS();
    }
    const QString sFolder = qEnvironmentVariable(kFolderVariable);
    if (!sFolder.isEmpty())
        QDir(sFolder).removeRecursively();
    return iResult;
}
