// Lorvane's program block.

#include "platform/win/Presenter.h"

int main()
{
    // Without a display the program can show nothing: the window system
    // names the problem and the program ends with an error.
    RequireDisplay("lorvane");
    StopX11Presenter();
    return 0;
}
