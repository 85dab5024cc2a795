#pragma once

#include <future>
#include <thread>

// Reads the system's font configuration on a thread of its own, from the
// start of the program, while the main thread connects to the window system:
// fontconfig's first call parses every configuration file and font cache
// (several milliseconds), and the first font the palette lays out would
// otherwise wait for it. Once the application exists, the same thread fills
// Qt's font database from it, while the main thread claims the data folder.
// Where fonts are not found through fontconfig (Windows), it does nothing.
class FontConfigLoad {
public:
    FontConfigLoad();
    ~FontConfigLoad();
    FontConfigLoad(const FontConfigLoad &) = delete;
    FontConfigLoad &operator=(const FontConfigLoad &) = delete;

    // The application exists: its font database may be filled.
    void applicationStarted();

    // Returns once the configuration is read, and the font database filled
    // if the application was started before. Call it before the first font
    // is used, and before the application ends.
    void wait();

private:
    std::promise<bool> m_applicationStarted;
    bool m_told = false;
    std::thread m_thread;
};
