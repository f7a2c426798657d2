// How a step of a pass came out, where it can meet an area's trouble or
// the end of the run. Both are said where they are met; the step hands
// the rest back to the owner of the batch in work, which goes on with the
// next area, or marks what the batch did and then ends the run (Die).
#pragma once

namespace rovane {

enum class [[nodiscard]] Step{
    kDone,        // on with the next message
    kPassedOver,  // the area's trouble, named: the rest of the area waits
    kEnds,        // the run ends with status 255, said already
};

}  // namespace rovane
