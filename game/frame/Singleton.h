#pragma once

namespace DevAroridi {

// A lazily made single instance of T. A function-local static is created exactly once even
// when two threads ask at the same time, which is what the lock around creation was for.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

} // namespace DevAroridi
