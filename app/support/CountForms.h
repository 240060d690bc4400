#pragma once

#include <QStringList>

#include <cstdint>

// The ways to write `count`, from the whole figure to the shortest: "8294400", "8.29M", "8.3M",
// "8M". Counts below 1000 have only their whole figure. For places too narrow for the whole
// figure; the exact one then goes into a tooltip.
QStringList CountForms(std::uint64_t count);
