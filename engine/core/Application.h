#pragma once
#include <string>
#include <vector>

namespace Engine {

class Application {
public:
    static std::string Version();
    static std::string Identifier();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Ends the loop after the current frame.
    static void Quit();
    static bool QuitRequested();
    // Records and logs the URL; with SetOpenUrlsForReal(true), http and https URLs also go to the desktop
    // opener (started without a shell).
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedUrls();
    static void SetOpenUrlsForReal(bool on);
    // With SetOpenUrlsForReal(true), hands an address the app built itself (a web page, a store app's link)
    // to the desktop's handler, started without a shell; otherwise does nothing. False when nothing opened it.
    static bool OpenWithDesktop(const std::string& address);
    static void Reset();
    // Where the save file and the key file live.
    static std::string DataDir();
    static void SetDataDir(std::string dir);
};

// Device information, from uname, /proc and sysconf; the unique id is random and kept in the data folder.
class SystemInfo {
public:
    static std::string DeviceModel();
    static std::string DeviceName();
    static std::string DeviceUniqueIdentifier();
    static std::string OperatingSystem();
    static std::string GraphicsDeviceName() { return "Unknown"; }
    static int GraphicsMemorySize() { return 0; }
    static std::string ProcessorType();
    static int ProcessorCount();
    static int SystemMemorySize(); // MB
};

} // namespace Engine
