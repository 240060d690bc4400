#pragma once
// Placeholder: the strict image loader lands with the command-line tool.
