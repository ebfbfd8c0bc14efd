/*
 * Joins the program's title and two credit lines into one text, with CRLF between them.
 */
#include "uimessages.h"

#include "headertext.h"
#include "prompter.h"

namespace uimsg {

std::string AboutText()
{
    std::string text(Title);
    text += CRLF;
    text += "Programmed by Pelloran.";
    text += CRLF;
    text += "Special thanks to Dunmarrow for being awesome.";
    return text;
}

} // namespace uimsg
