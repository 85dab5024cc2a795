#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own, from the
// start of the program, while the main thread connects to the window system:
// fontconfig's first call parses every configuration file and font cache
// (several milliseconds), and the first font the palette lays out would
// otherwise wait for it. Where fonts are not found through fontconfig
// (Windows), it does nothing.
class FontConfigLoad {
public:
    FontConfigLoad();
    ~FontConfigLoad();
    FontConfigLoad(const FontConfigLoad &) = delete;
    FontConfigLoad &operator=(const FontConfigLoad &) = delete;

    // Returns once the configuration is read. Call it before the first font
    // is used: a font database that read the configuration meanwhile would
    // read it a second time.
    void wait();

private:
    std::thread m_thread;
};
