#pragma once
// Local date and time for the saver's clock and date, behind an interface so that tests can
// set the time.

namespace dedid::saver {

struct LocalDateTime {
    int year = 0;   // four digits
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    int second = 0; // 0 to 60 (a leap second)
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

// The system's local time, in the time zone of the process.
class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace dedid::saver
