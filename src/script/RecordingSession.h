#pragma once
// A macro recorded across several runs of the command-line program: each run is a process of
// its own, so the recording's lines so far wait in "<data folder>/<name>.tallyframe.recording"
// between runs. Starting creates the (empty) macro file as the macro dialog's Record does;
// each run that records loads the lines, and when its command's step is done adds the step to
// what the file then holds (runs take turns through a lock file in the data folder, so runs that
// overlap keep every step); stopping writes the macro file with its closing block and removes
// the waiting lines.

#include <string>
#include <vector>

namespace tf {

// The file that holds a recording's lines between runs.
std::string PendingRecordingPath(const std::string& name);
bool IsRecordingPending(const std::string& name);

// Starts recording a new macro; false with the message to show when the name is refused or
// the files cannot be written.
bool StartRecordingSession(const std::string& name, std::string& message);
// Carries on a started recording in this process (recording is on afterwards); false with the
// message when none of that name was started.
bool ResumeRecordingSession(const std::string& name, std::string& message);
// Adds the step this process recorded to the waiting file and turns recording off; false with
// the message when it cannot be written or the recording was stopped meanwhile.
bool SuspendRecordingSession(std::string& message);
// Writes the macro file and forgets the waiting lines; false with the message when no
// recording of that name was started or the macro cannot be written.
bool StopRecordingSession(const std::string& name, std::string& message);

}  // namespace tf
