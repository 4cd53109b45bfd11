// Oracle-style error construction and parsing.
#include "platform/engine/engine.h"

#include <cstdio>

namespace engine {

data::DatabaseError oraError(int code, const std::string& text, int position)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return data::DatabaseError(prefix + text, code, {}, position);
}

data::DatabaseError lockNotHadInTime(const std::string& object)
{
    return oraError(54, "resource busy and acquire with NOWAIT specified or timeout expired" +
                            (object.empty() ? std::string() : " (" + object + ")"));
}

int oraCodeOf(const std::string& message)
{
    if (message.size() < 10 || message.compare(0, 4, "ORA-") != 0 || message[9] != ':')
        return 0;
    int code = 0;
    for (int i = 4; i < 9; ++i) {
        if (message[i] < '0' || message[i] > '9')
            return 0;
        code = code * 10 + (message[i] - '0');
    }
    return code;
}

}  // namespace engine
