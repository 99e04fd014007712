// Command ids of the class library. Only #defines, for resource scripts too.
#pragma once

#define ID_HELP 0xE146
