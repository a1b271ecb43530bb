#pragma once

class ApplicationState;
class DataSheet;
class Prompt;

// Edit > "&Add" and "&Delete": rows added to and deleted from the table of
// the active data sheet. Packages and sections get their ID from GetNextID
// and come one at a time; level rows come in batches, the Initial and
// Executed ones at a chainage asked from the user. Deleting packages or
// sections removes everything left without its owner. sheet is the active
// child window when it is a data sheet, nullptr otherwise (then nothing
// happens). Failures end a command silently; what already ran stays.
class RecordCommands {
public:
    static void Add(DataSheet* sheet, ApplicationState& state, Prompt& prompt);
    static void Delete(DataSheet* sheet, ApplicationState& state, Prompt& prompt);
};
