#include "site/printing/pdf_pages.h"

// Compiled into the site page and into the print module alike: both need the interface's
// destructor, and neither links the other.
PdfPages::~PdfPages() = default;
