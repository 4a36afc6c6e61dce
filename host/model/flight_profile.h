// A flight as the simulator model flies it: the aircraft's altitude and the
// ground elevation below it over time, straight lines between points.
#pragma once

#include <string>
#include <vector>

namespace host {

struct ProfilePoint {
    double time = 0.0;      // seconds from the start
    double altitude = 0.0;  // metres above sea level
    double ground = 0.0;    // elevation of the ground below, metres
};

struct FlightProfile {
    std::string name;
    std::vector<ProfilePoint> points;  // rising times, at least one

    // The state at `time`, holding the first point before it and the last after it.
    ProfilePoint At(double time) const;
    double Duration() const { return points.empty() ? 0.0 : points.back().time; }
};

// A three-minute approach to a runway 250 m above sea level over rising ground:
// from 1400 m above the ground down to touchdown, then rolling out.
FlightProfile ApproachProfile();

// One point per line, "SECONDS ALTITUDE GROUND" (metres); '#' starts a comment.
// Throws HostError "FILE:LINE: what is wrong".
FlightProfile ParseFlightProfile(const std::string& text, const std::string& source);
FlightProfile ReadFlightProfile(const std::string& file);

}  // namespace host
