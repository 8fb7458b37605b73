#pragma once
#include <string>

#include "game/menus/AnalysisScreenController.h"

/// The program's side of the analysis screen's export button.
class PlotExport {
public:
    /// An exporter that writes each plot as analysis-NNN.png into `dir` (see ChartFile::writeNumbered).
    static game::AnalysisScreenController::Exporter into(const std::string& dir);
};
