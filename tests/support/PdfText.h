#pragma once

#include <QStringList>

// The text of a PDF file by poppler's pdftotext, one entry per page; with
// layout, its columns kept in place. Empty when pdftotext fails.
QStringList pdfPagesText(const QString& pdf, bool layout);
// Whether pdftotext can be run.
bool pdfTextAvailable();
