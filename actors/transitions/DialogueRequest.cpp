/*
 * Gives the two shared dialogue values their single definition.
 */
#include "actors/transitions/DialogueRequest.h"

std::string DialogueRequest::DIALOGUE;
PageId DialogueRequest::NEXT_PAGE;
