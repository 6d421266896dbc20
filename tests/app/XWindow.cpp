/*
 * Finds a viewable top-level window by exact title on one X display, reads its pixels back as
 * RGBA, and has xdotool click in it. The constructor opens the connection and polls Find until a
 * match turns up or time runs out. Capture and Click then use the stored window id, which isn't
 * looked up again.
 */
#include "tests/app/XWindow.h"
#include "tests/app/Program.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace {

// Shifts the masked field down and scales it to 0-255: with mask 0xF800 the shift is 11 and top is
// 31, so a field of 16 gives 16 * 255 / 31 = 131.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // With no bit set, the loop below would never find its end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

XWindow::XWindow(std::string display, const std::string& title, std::chrono::seconds limit)
    : display_(std::move(display)), x_(XOpenDisplay(display_.c_str())) {
    // window_ stays 0 here, so found() is false and Capture returns before it touches the null
    // connection.
    if (!x_) return;
    // A window that closes between two looks is an error reply, not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A limit of zero ends this before the first look.
    while (!window_ && std::chrono::steady_clock::now() < deadline) {
        window_ = Find(title);
        if (!window_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

XWindow::~XWindow() {
    if (x_) XCloseDisplay(x_);
}

std::vector<uint8_t> XWindow::Capture(int& width, int& height) const {
    std::vector<uint8_t> rgba;
    XWindowAttributes attributes{};
    if (!window_ || !XGetWindowAttributes(x_, window_, &attributes)) return rgba;
    XImage* image = XGetImage(x_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return rgba;
    // Set only once the image is in hand, so a failed capture leaves the caller's sizes as they
    // were.
    width = attributes.width;
    height = attributes.height;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* q = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            q[0] = Channel(pixel, image->red_mask);
            q[1] = Channel(pixel, image->green_mask);
            q[2] = Channel(pixel, image->blue_mask);
            q[3] = 255;
        }
    XDestroyImage(image);
    return rgba;
}

bool XWindow::Click(int x, int y, const std::filesystem::path& log) const {
    Program xdotool({XdotoolPath(), "mousemove", "--window", std::to_string(window_), std::to_string(x),
                     std::to_string(y), "click", "1"},
                    {"DISPLAY=" + display_}, log);
    return xdotool.started() && xdotool.Wait(std::chrono::seconds(30)) == 0;
}

unsigned long XWindow::Find(const std::string& title) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    // Children come bottom-most first, so of several viewable windows sharing the title the lowest
    // in the stack wins.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(x_, children[i], &name) && name) {
            if (title == name && XGetWindowAttributes(x_, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}
