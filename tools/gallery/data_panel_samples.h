// Sample screens of the data panel and the experiment panel for the screenshot gallery:
// a run's worth of sliders, monitors, series, an x-y series and a histogram; the experiment
// dialog on its form and after a short sweep of a sample program.
#pragma once

#include <QWidget>

namespace trevalin {

QWidget* makeDataPanelSample(QWidget* parent = nullptr);
// `runSweep`: fill the form and run the sweep at once, so the table shows.
QWidget* makeExperimentPanelSample(bool runSweep, QWidget* parent = nullptr);

}  // namespace trevalin
