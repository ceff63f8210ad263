#pragma once
// The shell routines behind the folder controller's and the views' commands: a verb of the shell's
// context menu run on items, and the shell's file operation.
#include <string>

#include "shell/KitShPIDL.h"

// Runs verb ("open", "copy", "cut", "paste", "delete", "properties", ...) on count items (relative
// lists) of folder; false for a null folder, items the folder does not know, or a failed verb.
bool InvokeShellVerb(plat::IShellFolder* folder, unsigned count, const PCIDL* pidls, const std::string& verb);
// The same for one item; false for a null list.
bool InvokeItemVerb(plat::IShellFolder* folder, PCIDL pidl, const std::string& verb);
class TKitCustomShellItem;
// The same for a shell item, through its parent folder; false for null.
bool InvokeOnItem(TKitCustomShellItem* aItem, const std::string& verb);

enum TKitShellFileOperation { sfoCopy, sfoRename, sfoMove, sfoDelete };
// Flag bits 0 to 7: files only, no confirmation, no confirmation for new folders, rename on
// collision, no error boxes, silent, simple progress, undo (the trash for delete).
enum TKitShellFileOperationFlag { sffFilesOnly, sffNoConfirmation, sffNoConfirmMkDir, sffRenameOnCollision,
                                  sffNoErrorUI, sffSilent, sffSimpleProgress, sffAllowUndo };
// Copies, renames, moves or deletes aSource (one path, made absolute, or a prepared list of
// NUL-ended paths) to aDestination; false for an empty source, a failure or a refusal by the
// user. No existing entry is ever replaced.
bool ShellFileOperation(const std::string& aSource, const std::string& aDestination, TKitShellFileOperation aOperation,
                        unsigned aFlags);
