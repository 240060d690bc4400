#pragma once
// The window's own words for a picture file that cannot be opened or saved. The image library
// says what went wrong in English for the command-line tool; the window names the file and
// gives the reason in Chinese, chosen by the kind of trouble.

#include "ImageFile.h"

#include <QString>

// The reason alone, as a short Chinese sentence.
QString ImageFileReason(imageio::ImageFileProblem problem);

// The text of the error box for a failed open or save: what failed, the file and the reason.
QString OpenFailedText(const imageio::ImageFileError& error);
QString SaveFailedText(const imageio::ImageFileError& error);
