#include "core/base/program.h"

#include "core/base/system.h"

#include <mutex>

namespace zv {

namespace {

struct EndState {
    int guards = 0;
    bool requested = false;
    int code = 0;
    std::function<void(int)> action;
};

EndState& state() {
    static EndState s;
    return s;
}

// The guards are held on worker threads too (a store update there).
std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

void exitNow(int code) {
    // No destructor runs: windows and handlers that are still on the stack
    // must not go on working while the toolkit tears itself down.
    exitAtOnce(code);
}

void runEnd() {
    EndState& s = state();
    if (s.action)
        s.action(s.code);
    else
        exitNow(s.code);
}

} // namespace

void endProcess(int code) {
    EndState& s = state();
    {
        const std::lock_guard<std::mutex> lock(stateMutex());
        if (s.requested)
            return;
        s.requested = true;
        s.code = code;
        if (s.guards != 0)
            return; // the last guard ends it
    }
    runEnd();
}

bool programEnding() {
    const std::lock_guard<std::mutex> lock(stateMutex());
    return state().requested;
}

void setProgramEndAction(std::function<void(int)> action) {
    state().action = std::move(action);
}

void resetProgramEnd() {
    const std::lock_guard<std::mutex> lock(stateMutex());
    state().requested = false;
    state().code = 0;
}

ProgramEndGuard::ProgramEndGuard() {
    const std::lock_guard<std::mutex> lock(stateMutex());
    ++state().guards;
}

ProgramEndGuard::~ProgramEndGuard() {
    EndState& s = state();
    {
        const std::lock_guard<std::mutex> lock(stateMutex());
        if (--s.guards != 0 || !s.requested)
            return;
    }
    runEnd();
}

} // namespace zv
