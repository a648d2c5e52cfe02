#pragma once
// The pictures that windows show as graph backgrounds and button icons. Each is drawn once, at its first
// use, and shared by every window for the rest of the run; callers only read it.
#include <QImage>

namespace kv {

const QImage& ab_T25_255x255();      // the a*b* plane at L* 25, background of the chromaticity diagram
const QImage& by_columns();          // icon: patches numbered down the columns
const QImage& by_rows();             // icon: patches numbered along the rows
const QImage& chart1D_icon();        // icon: a one-dimensional ramp chart
const QImage& chart3D_icon();        // icon: a three-dimensional cube chart
const QImage& spectrum_background(); // the visible spectrum from 380 nm to 780 nm, background of spectra
const QImage& CVG_Background();      // the hue circle behind the TM-30 colour vector graphic

} // namespace kv
