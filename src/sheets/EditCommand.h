#pragma once

#include <QFlags>

// The editing commands the main window passes to the active data sheet
// (Edit menu, File > Save and their toolbar buttons).
enum class EditCommand {
    Copy = 0x01,
    Cut = 0x02,
    Paste = 0x04,
    Save = 0x08,
    Undo = 0x10,
    Transform = 0x20,
};
Q_DECLARE_FLAGS(EditCommands, EditCommand)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditCommands)

// Every edit command: what a data sheet offers.
constexpr EditCommands allEditCommands()
{
    return EditCommands(EditCommand::Copy) | EditCommand::Cut | EditCommand::Paste | EditCommand::Save
        | EditCommand::Undo | EditCommand::Transform;
}
