/*
 * Turns process signals into Qt signals through one process-wide pipe: the constructor opens it,
 * watches its read end and only then installs the handler, so that a signal caught early waits
 * there until the event loop runs.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace dedid::platform {
namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber) {
    // The handler may interrupt code that is about to read errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), numbers_(signalNumbers) {
    // Non-blocking, so that the drain loop below ends on an empty pipe and a full one never stalls
    // the handler.
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe for the signals");
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte;
        while (::read(pipeEnds[0], &byte, 1) == 1)
            emit received(byte);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : numbers_)
        sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (int number : numbers_)
        std::signal(number, SIG_DFL);
}

void TerminationSignals::endBy(int signalNumber) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Reached when raise returns, for instance with the signal blocked; SIGTERM (15) then exits
    // with 143.
    std::_Exit(128 + signalNumber);
}

} // namespace dedid::platform
