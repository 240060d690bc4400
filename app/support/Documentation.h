#pragma once
// The documentation pages shipped with the program (docs/*.html next to the executable).

#include <QString>
#include <QUrl>

// The folder that holds the pages; empty when none is found.
QString DocumentationDirectory();

// A link of the about box ("guide.html") as a file URL into that folder (into docs/ beside the
// program when there is none); full URLs pass through.
QUrl DocumentationUrl(const QString& link);
