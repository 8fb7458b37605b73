#pragma once

namespace game {

/// Shows a racer's energy: the runner reports each new level here after a foot strike.
/// The race's energy meter is one; a runner without a gauge simply keeps its energy.
class EnergyGauge {
public:
    virtual ~EnergyGauge() = default;
    /// The racer's energy as last reported, 0 to 100.
    float energy = 100.0f;
    /// The racer's energy is now `e` (0 to 100); stores it in `energy`.
    virtual void adjustForEnergyLevel(float e) = 0;

protected:
    EnergyGauge() = default;
    EnergyGauge(const EnergyGauge&) = default;
    EnergyGauge& operator=(const EnergyGauge&) = default;
};

}  // namespace game
