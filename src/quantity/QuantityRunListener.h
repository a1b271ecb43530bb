#pragma once

#include <QString>

struct CrossSection;

// The quantity summary sheet as a quantity run fills it: one row per
// DesignQty chainage in chainage order, then the totals row. The summary
// window shows the values with 3 decimals (the totals with 2, emphasised);
// orvelta-cli prints them as CSV.
//
// The summary rows and totals come once the level check has passed, after
// every chainage has been computed; areasComputed comes while the run
// computes, before the check has passed.
class QuantityRunListener {
public:
    virtual ~QuantityRunListener() = default;
    // Row `row` (from 0): its chainage and areas; the volumes from the
    // previous chainage when hasVolumes (every row but the first).
    virtual void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes,
                            float cutVolume, float fillVolume) = 0;
    // The totals row, `row` being the index after the last chainage row.
    virtual void summaryTotals(int row, float totalCutVolume, float totalFillVolume) = 0;
    // A chainage has just been computed: its cross-section and area
    // calculation, valid for the call (the run computes the next chainage
    // into the same room; a listener that keeps it keeps a copy). A run that
    // the check stops gives no summary rows and no totals for what was
    // computed.
    virtual void areasComputed(const CrossSection& section) { (void)section; }
    // The progress window's caption label for the chainage being computed
    // ("Chainage : 1.02..."); ProgressSink has no label of its own.
    virtual void progressCaption(const QString& caption) { (void)caption; }
    // False for a listener that has no use for the captions: the run then
    // does not write them.
    virtual bool wantsProgressCaptions() const { return true; }
};
