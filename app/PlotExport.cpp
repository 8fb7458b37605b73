/*
 * Makes an export callback that holds its own copy of the folder path, so it can outlive the
 * caller's string.
 */
#include "PlotExport.h"

#include "engine/chart/ChartFile.h"

game::AnalysisScreenController::Exporter PlotExport::into(const std::string& dir) {
    return [dir](const engine::Chart& chart, std::string& error) {
        return engine::ChartFile::writeNumbered(chart, dir, "analysis", error);
    };
}
