/*
 * Declares the sex and clan step and the two questions callers may answer beforehand.
 */
#pragma once

#include "record/step.h"
#include "steps/menu_question.h"

namespace nocturne {

void chooseSexAndClan(Console& console, RandomSource& random, Character& character);

const MenuQuestion& sexQuestion();
const MenuQuestion& clanQuestion();

}  // namespace nocturne
