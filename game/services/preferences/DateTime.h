#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zumbra::Velk::Global {

/// Which clock a date and time was read from; decides the zone it is written with.
enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

/// A date and time as the game stores it: 100-ns ticks since 0001-01-01 00:00 in its own zone, the
/// kind, and for local times the offset from UTC in minutes.
struct DateTime {
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    /// Ticks of 1970-01-01 00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;
    int OffsetMinutes = 0;

    /// The current UTC date and time.
    static DateTime UtcNow();
    /// The device's local date and time (with the zone's current offset).
    static DateTime Now();
    /// The smallest date and time (0001-01-01 00:00, unspecified).
    static DateTime MinValue() { return {}; }
    /// A date from calendar fields; nullopt when a field is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                             std::int64_t fractionTicks, DateTimeKind kind, int offsetMinutes = 0);
    /// The same instant as UTC (local times lose their offset; unspecified ones count as UTC).
    DateTime ToUniversal() const;
    /// Milliseconds between two times as UTC instants (this minus other).
    double MillisecondsSince(const DateTime& other) const;
    /// Adds milliseconds.
    DateTime AddMilliseconds(double milliseconds) const;

    /// ISO 8601 with seven fractional digits and the zone of the kind ("Z", "+03:00" or nothing).
    std::string ToIsoString() const;
    /// Parses the form ToIsoString writes (fraction optional, 1..7 digits); nullopt when it is not one.
    static std::optional<DateTime> ParseIso(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

} // namespace Zumbra::Velk::Global
