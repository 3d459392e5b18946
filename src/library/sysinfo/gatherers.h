// Where the system information comes from. Each gatherer appends its items, and silently leaves out those that the
// platform cannot answer.
#pragma once

#include "library/sysinfo/sys_info_item.h"

namespace tavrix {

using Gatherer = void (*)(SysInfoItems& items);

// software_items.cpp
void GatherWindowsVersion(SysInfoItems& items);
void GatherComponents(SysInfoItems& items);
void GatherModules(SysInfoItems& items);

// environment_items.cpp
void GatherNames(SysInfoItems& items);
void GatherFolders(SysInfoItems& items);
void GatherTimeZone(SysInfoItems& items);
void GatherScreen(SysInfoItems& items);

// network_items.cpp
void GatherAddresses(SysInfoItems& items);
void GatherAdapters(SysInfoItems& items);

// processor_items.cpp
void GatherProcessorAndMemory(SysInfoItems& items);

// disk_items.cpp
void GatherDrives(SysInfoItems& items);
void GatherVolumes(SysInfoItems& items);

}  // namespace tavrix
