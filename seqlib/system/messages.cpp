#include "system/messages.h"


namespace orv::seqlib {

void report(Message message) { orv::resources::report_failure(instance(), message.text, message.caption); }

}  // namespace orv::seqlib
