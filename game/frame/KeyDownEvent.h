#pragma once
#include <functional>
#include <string>

namespace DevAroridi {

using KeyDownEventDelegate = std::function<void()>;

// Turns a named input button into one press event per press; its owner calls Update each frame.
class KeyDownEvent {
public:
    std::string KeyName;
    KeyDownEventDelegate OnKeyDown;
    bool isDown = false;

    void RegisterKeyDownEvent(std::string keyName, KeyDownEventDelegate onKeyDown);
    void Update();
};

} // namespace DevAroridi
