#pragma once

#include <functional>

class DataSheet;
class ProjectDocument;
class Prompt;

// Edit > "&Add" and "&Delete": rows added to and deleted from the table of
// the active data sheet. Packages and sections get their ID from nextId
// and come one at a time; level rows come in batches, the Initial and
// Executed ones at a chainage asked from the user. Deleting packages or
// sections removes everything left without its owner. sheet is the active
// child window when it is a data sheet, nullptr otherwise (then nothing
// happens). The writes go through the document, which tells the other
// windows; the sheet reads its rows again itself. Failures end a command
// silently; what already ran stays.
class RecordCommands {
public:
    // True when rows may have been added (some of a batch may have been
    // refused): the sheet has read its rows again then.
    static bool addRecords(DataSheet* sheet, ProjectDocument& document, Prompt& prompt);
    // True when records were deleted. Deleting packages or sections asks
    // with a second line saying how many rows go with them.
    static bool deleteRecords(DataSheet* sheet, ProjectDocument& document, Prompt& prompt);
    // The section toolbar's initialSet: asks, orders the current section's
    // initial levels (orderInitialLevels runs orderInitialLevels) and
    // refreshes the active sheet. Edits pending in the active sheet are
    // stored first, so that the ordering works on them and the refresh
    // keeps them. Failures are ignored. True when the levels were ordered.
    static bool initialSet(DataSheet* activeSheet, const ProjectDocument& document, Prompt& prompt,
                           const std::function<void()>& orderInitialLevels);
};
