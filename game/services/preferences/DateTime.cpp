/*
 * Converts between 100-ns tick counts, calendar fields and ISO 8601 text, and reads the system
 * clock. Ticks count in the value's own zone, so local times carry an offset that ToUniversal
 * subtracts, and comparisons such as MillisecondsSince go through it. ParseIso checks only the
 * shape of the text and leaves field ranges to FromParts, which builds the ticks through
 * DaysFromCivil. ToIsoString goes the other way through CivilFromDays.
 */
#include "game/services/preferences/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Zumbra::Velk::Global {

namespace {

// Days from 0001-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the very end of the year. For
    // 2024-02-29, y is 2023, era 5, yoe 23, mp 11, doy 365 and doe 8765, giving 19782 days from
    // 1970 and 738944 from 0001-01-01.
    const int y = month <= 2 ? year - 1 : year;
    // Subtracting 399 makes the truncating division round down for negative years: -1 gives era
    // -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    // The fraction gives the days before month mp, with March as 0: 0 for March, 31 for April, 61
    // for May.
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysFrom1970 = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return daysFrom1970 + 719162; // 0001-01-01 .. 1970-01-01
}

void CivilFromDays(std::int64_t days0001, int& year, int& month, int& day)
{
    // The net shift of 306 days moves the origin to 0000-03-01, the start of the March-based
    // count. Day 0 thus becomes z 306, mp 10, and comes out as 0001-01-01.
    std::int64_t z = days0001 - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing. On the last day of an era, doe
    // 146096, they leave 145999 and year 399; a plain division by 365 would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The month must be 1 to 12, as it indexes the table. Century years are leap only when divisible
// by 400: 2000 is, 1900 is not.
int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::int64_t UnixNowTicks()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // One microsecond is ten ticks.
    return DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
}

} // namespace

DateTime DateTime::UtcNow()
{
    return DateTime{UnixNowTicks(), DateTimeKind::Utc, 0};
}

DateTime DateTime::Now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The system gives the offset in seconds; at UTC+3, 10800 becomes 180 minutes. The ticks below
    // are shifted by the same offset that is stored, so ToUniversal gets the UTC time back.
    const int offset = static_cast<int>(local.tm_gmtoff / 60);
    return DateTime{UnixNowTicks() + static_cast<std::int64_t>(offset) * 60 * TicksPerSecond, DateTimeKind::Local,
                    offset};
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind, int offsetMinutes)
{
    // The month test must come before DaysInMonth, which relies on it. A second of 60 is refused,
    // so leap seconds cannot be represented.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
        fractionTicks >= TicksPerSecond) {
        return std::nullopt;
    }
    const std::int64_t days = DaysFromCivil(year, month, day);
    // days is 64-bit, which keeps the whole product 64-bit; even year 9999 stays near 3.2e18 and
    // fits.
    const std::int64_t ticks = ((days * 24 + hour) * 60 + minute) * 60 * TicksPerSecond + second * TicksPerSecond +
                               fractionTicks;
    // Only local times keep an offset. Zeroing it for the others keeps equality, which compares
    // all fields, from depending on an ignored argument.
    return DateTime{ticks, kind, kind == DateTimeKind::Local ? offsetMinutes : 0};
}

DateTime DateTime::ToUniversal() const
{
    if (Kind == DateTimeKind::Local) {
        return DateTime{Ticks - static_cast<std::int64_t>(OffsetMinutes) * 60 * TicksPerSecond, DateTimeKind::Utc, 0};
    }
    return DateTime{Ticks, DateTimeKind::Utc, 0};
}

double DateTime::MillisecondsSince(const DateTime& other) const
{
    // Ticks are subtracted as integers before the conversion, because present-day tick counts are
    // too large for a double to hold exactly. 12:00 at +03:00 and 09:00 UTC differ by 0.
    return static_cast<double>(ToUniversal().Ticks - other.ToUniversal().Ticks) / TicksPerMillisecond;
}

DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    DateTime out = *this;
    // Fractions of a tick are cut off toward zero; 1.5 ms adds 15000 ticks. Kind and offset stay
    // as they were.
    out.Ticks += static_cast<std::int64_t>(milliseconds * TicksPerMillisecond);
    return out;
}

std::string DateTime::ToIsoString() const
{
    int year = 1;
    int month = 1;
    int day = 1;
    const std::int64_t ticksPerDay = 24LL * 3600 * TicksPerSecond;
    CivilFromDays(Ticks / ticksPerDay, year, month, day);
    std::int64_t rest = Ticks % ticksPerDay;
    const int hour = static_cast<int>(rest / (3600 * TicksPerSecond));
    rest %= 3600 * TicksPerSecond;
    const int minute = static_cast<int>(rest / (60 * TicksPerSecond));
    rest %= 60 * TicksPerSecond;
    const int second = static_cast<int>(rest / TicksPerSecond);
    const long long fraction = rest % TicksPerSecond;
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", year, month, day, hour, minute,
                  second, fraction);
    std::string text = buffer;
    if (Kind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (Kind == DateTimeKind::Local) {
        // The sign is written separately so that both parts print as positive numbers: -90 minutes
        // becomes -01:30.
        const int magnitude = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
        std::snprintf(buffer, sizeof(buffer), "%c%02d:%02d", OffsetMinutes < 0 ? '-' : '+', magnitude / 60,
                      magnitude % 60);
        text += buffer;
    }
    return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text)
{
    auto digits = [&](std::size_t at, std::size_t count, int& out) {
        if (at + count > text.size()) {
            return false;
        }
        out = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The length test precedes every direct index into the text; the first digits call checks its
    // own bounds.
    if (!digits(0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
        !digits(8, 2, day) || text[10] != 'T' || !digits(11, 2, hour) || text[13] != ':' || !digits(14, 2, minute) ||
        text[16] != ':' || !digits(17, 2, second)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int count = 0;
        // At most seven digits are taken. An eighth stays unread and is then refused as an invalid
        // zone suffix.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && count < 7) {
            fraction = fraction * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        if (count == 0) {
            return std::nullopt;
        }
        // Scales a short fraction to ticks: ".5" becomes 5000000, half a second.
        for (int i = count; i < 7; ++i) {
            fraction *= 10;
        }
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (at < text.size()) {
        if (text[at] == 'Z' && at + 1 == text.size()) {
            kind = DateTimeKind::Utc;
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
            int oh = 0;
            int om = 0;
            if (!digits(at + 1, 2, oh) || !digits(at + 4, 2, om)) {
                return std::nullopt;
            }
            offset = (oh * 60 + om) * (text[at] == '-' ? -1 : 1);
            kind = DateTimeKind::Local;
        } else {
            return std::nullopt;
        }
    }
    // A well-formed but impossible date such as 2023-02-29 becomes nullopt here.
    return FromParts(year, month, day, hour, minute, second, fraction, kind, offset);
}

} // namespace Zumbra::Velk::Global
