'use strict';
// Computer players: among the legal moves prefer a capture, then reaching home, then leaving
// the yard, then advancing the pawn furthest ahead. Ties go to the lowest pawn id.
const { legalMoves, planMove } = require('./rules');

function chooseMove(seats, seatIndex, roll) {
  const seat = seats.find((s) => s.seatIndex === seatIndex);
  if (!seat) return null;
  const plans = legalMoves(seat.tokens, roll).map((id) => planMove(seats, seatIndex, id, roll));
  if (plans.length === 0) return null;
  const pick = (pred) => plans.find(pred);
  const best =
    pick((p) => p.captures.length > 0) ||
    pick((p) => p.reachedHome) ||
    pick((p) => p.from === 0) ||
    plans.reduce((a, b) => (b.from > a.from ? b : a));
  return best.tokenId;
}

module.exports = { chooseMove };
