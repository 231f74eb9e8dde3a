#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace rcx {

// Qt's platform start-up (QGuiApplication looks for "flatpak-info" in the
// user's runtime folder to decide on desktop portals) asks for the runtime
// folder of XDG_RUNTIME_DIR, and where the session set none it makes
// /tmp/runtime-<user>, which stays for good. Made before the application and
// released right after it, this points Qt at the user's own runtime folder
// (/run/user/<uid>) where the system has one, else at a private empty folder
// of its own that release() removes again. Where XDG_RUNTIME_DIR is set, or
// on a system without runtime folders, it does nothing.
class StartupRuntimeFolder
{
public:
    StartupRuntimeFolder();
    ~StartupRuntimeFolder();
    StartupRuntimeFolder(const StartupRuntimeFolder &) = delete;
    StartupRuntimeFolder &operator=(const StartupRuntimeFolder &) = delete;

    // Once the application exists: the private folder goes, and with it the variable.
    void release();

private:
    std::unique_ptr<QTemporaryDir> m_private;
};

} // namespace rcx
