/*
 * Builds flight profiles, from a fixed table or from text, and works out the state between their
 * points. The parser lets in only finite numbers and strictly rising times, and At relies on that
 * order when it takes the first stretch that reaches the time asked for. A profile without points
 * is refused by the parser, yet At still answers for one with zeros.
 */
#include "flight_profile.h"

#include <cmath>

#include "host_error.h"
#include "line_file.h"

namespace host {

ProfilePoint FlightProfile::At(double time) const {
    if (points.empty()) return {time, 0.0, 0.0};
    // Negated so that a NaN time also ends here, at the first point's values.
    if (!(time > points.front().time)) return {time, points.front().altitude, points.front().ground};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ProfilePoint& a = points[i - 1];
        const ProfilePoint& b = points[i];
        if (time > b.time) continue;
        const double span = b.time - a.time;
        // At 15 s in the approach profile the part is 0.5 of the stretch from 0 to 30 s: altitude
        // 1565, ground 280.
        const double part = span > 0 ? (time - a.time) / span : 1.0;
        return {time, a.altitude + (b.altitude - a.altitude) * part, a.ground + (b.ground - a.ground) * part};
    }
    return {time, points.back().altitude, points.back().ground};
}

// Height above ground is altitude minus ground: 1400 m at 0 s, 1170 m at 30 s, 0.5 m from 180 s
// on. The table bypasses the parser's checks, so its times must be kept rising by hand.
FlightProfile ApproachProfile() {
    return {
        .name = "approach",
        .points =
            {
                {0, 1650, 250},    // 1400 m above the runway's plateau
                {30, 1480, 310},   // over a ridge: the radio altimeter drops faster than the altitude
                {50, 1390, 420},
                {70, 1260, 300},
                {100, 1050, 270},
                {130, 720, 255},
                {150, 480, 250},
                {165, 330, 250},   // short final
                {175, 262, 250},   // flare
                {180, 250.5, 250}, // touchdown: the wheels are half a metre below the antenna
                {200, 250.5, 250},
            },
    };
}

FlightProfile ParseFlightProfile(const std::string& text, const std::string& source) {
    FlightProfile profile{.name = source, .points = {}};
    ReadLines(text, source, Comments::kHash, [&](const TextLine& line) {
        const LineWords words = line.Words();
        if (words.Size() != 3) throw LineError{"expected SECONDS ALTITUDE GROUND"};
        double numbers[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const auto value = ReadValue(words[i]);
            if (!value) throw LineError{"'" + std::string(words[i]) + "' " + WhyNotAValue(words[i])};
            if (!std::isfinite(*value)) throw LineError{"'" + std::string(words[i]) + "' is not a finite number"};
            numbers[i] = *value;
        }
        // An equal time is refused too, so no two points share one.
        if (!profile.points.empty() && !(numbers[0] > profile.points.back().time)) throw LineError{"times must rise from point to point"};
        profile.points.push_back({numbers[0], numbers[1], numbers[2]});
    });
    if (profile.points.empty()) throw HostError(source + ": the profile has no point");
    return profile;
}

FlightProfile ReadFlightProfile(const std::string& file) { return ParseFlightProfile(ReadTextFile(file, "flight profile"), file); }

}  // namespace host
