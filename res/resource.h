/* Resource identifiers shared by Snaprill.rc and the program's code (plain C: rc.exe reads it too). */
#ifndef SNAPRILL_RES_RESOURCE_H
#define SNAPRILL_RES_RESOURCE_H

/* The program icon must keep the lowest id: Explorer shows the first icon group of the file. */
#define IDI_SNAPRILL 1
/* The settings dialog's window icon. */
#define IDI_SETTING 2

/* The selection cursor is a named resource, "MYCURSOR1", not a numbered one. */
#ifndef RC_INVOKED
#define SNAPRILL_SELECTION_CURSOR L"MYCURSOR1"
#endif

#endif
