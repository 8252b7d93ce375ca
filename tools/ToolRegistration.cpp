/*
 * Fills one ToolCommands with the tool's subcommands by calling their register functions; a new
 * command needs its call here.
 */
#include "tools/Command.h"

void RegisterToolCommands(ToolCommands& commands) {
    RegisterEncryptCommand(commands);
    RegisterDecryptCommand(commands);
    RegisterNotesCommand(commands);
    RegisterTimelineCommand(commands);
    RegisterPlotCommand(commands);
    RegisterCheckConfigCommand(commands);
    RegisterBeatsCommand(commands);
    RegisterBuildDemoCommand(commands);
    RegisterIconCommand(commands);
}
