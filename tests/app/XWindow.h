#pragma once
// A program's window on the test's X server, met as a player meets it: found by its title, seen
// through the server's copy of its pixels, and clicked with real pointer input from xdotool
// (scripts/setup installs it), which the program gets as it would a mouse's. Xlib stays in the
// .cpp: its macros (None, Bool, Status) clash with GoogleTest's names.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct _XDisplay;

class XWindow {
public:
    // Waits up to `limit` for a viewable top-level window called `title`.
    XWindow(std::string display, const std::string& title, std::chrono::seconds limit);
    ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    bool found() const { return window_ != 0; }

    // The window's pixels as RGBA, top row first; empty when it can't be read.
    std::vector<uint8_t> Capture(int& width, int& height) const;

    // A left click at (x, y) in window pixels: the pointer moves there, presses and lets go.
    // xdotool's output goes to `log`.
    bool Click(int x, int y, const std::filesystem::path& log) const;

    static std::string XdotoolPath() { return "/usr/bin/xdotool"; }

private:
    unsigned long Find(const std::string& title) const;

    std::string display_;
    _XDisplay* x_ = nullptr;
    unsigned long window_ = 0;
};
