#include "editmessages.h"

#include "eventtypes.h"
#include "numbers.h"

namespace editmsg {

std::string NotImplemented(std::string_view what)
{
    std::string text(what);
    text += " is not implemented yet.\r\n";
    return text;
}

std::string_view TextEventName(std::uint8_t metaType)
{
    if (!IsTextMeta(metaType))
        return {};
    return FindMetaType(metaType)->Name;
}

std::string TextEventCaption(std::uint8_t metaType)
{
    std::string caption = "Edit ";
    caption += TextEventName(metaType);
    caption += " Meta Event";
    return caption;
}

std::string ViewerCaption(std::string_view eventName)
{
    std::string caption = "Display ";
    caption += eventName;
    caption += " data";
    return caption;
}

std::string ViewerNoData(std::string_view eventName)
{
    std::string text = "This ";
    text += eventName;
    text += " contains no data!";
    return text;
}

std::string AddTimeCaption(std::int32_t upperBound)
{
    std::string caption = "Absolute Time of the new Event (0 .. ";
    AppendNumber(caption, upperBound);
    caption += ')';
    return caption;
}

std::string DeleteManyQuestion(int count)
{
    std::string question = "Are you sure you want to delete these ";
    AppendNumber(question, count);
    question += " events?";
    return question;
}

std::string ChangeTimeCaption(std::int32_t lower, std::int32_t upper)
{
    std::string caption = "New Absolute Time of the Event (";
    AppendNumber(caption, lower);
    caption += " .. ";
    AppendNumber(caption, upper);
    caption += ')';
    return caption;
}

}  // namespace editmsg
