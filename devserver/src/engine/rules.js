'use strict';
// Ludo rules on the client's counts. A pawn's distance: 0 in the yard, 1..57 along its path,
// 57 the final home square. Distances 1..51 lie on the shared ring of 52 squares, starting at
// the seat's start square (seat index × 13); 52..57 are the seat's own home column.
// The four starts and the four stars (8 past each start) are safe.

const RING = 52;
const PATH_LENGTH = 57;
const LAST_RING_DISTANCE = 51;
const SEAT_OFFSET = 13;
const STAR_OFFSET = 8;

function startSquare(seatIndex) {
  return (seatIndex * SEAT_OFFSET) % RING;
}

// Ring square of a pawn, or -1 when it is in the yard or in its home column.
function ringSquare(seatIndex, distance) {
  if (distance < 1 || distance > LAST_RING_DISTANCE) return -1;
  return (startSquare(seatIndex) + distance - 1) % RING;
}

function isSafeSquare(square) {
  const m = square % SEAT_OFFSET;
  return m === 0 || m === STAR_OFFSET;
}

function canMove(distance, roll) {
  if (distance === 0) return roll === 6;
  if (distance >= PATH_LENGTH) return false;
  return distance + roll <= PATH_LENGTH;
}

function targetDistance(distance, roll) {
  return distance === 0 ? 1 : distance + roll;
}

// seats: [{ seatIndex, tokens: [distance...], active }]; returns the movable token ids.
function legalMoves(tokens, roll) {
  const out = [];
  tokens.forEach((d, id) => {
    if (canMove(d, roll)) out.push(id);
  });
  return out;
}

// Lone opposing pawns on a plain ring square are captured; two or more pawns of one seat
// on a square form a block and stay. Returns [{ seatIndex, tokenId, distance }].
function capturesAt(seats, moverSeatIndex, square) {
  if (square < 0 || isSafeSquare(square)) return [];
  const out = [];
  for (const seat of seats) {
    if (seat.seatIndex === moverSeatIndex || !seat.active) continue;
    const here = [];
    seat.tokens.forEach((d, id) => {
      if (ringSquare(seat.seatIndex, d) === square) here.push({ seatIndex: seat.seatIndex, tokenId: id, distance: d });
    });
    if (here.length === 1) out.push(here[0]);
  }
  return out;
}

// Works out a move without changing anything.
function planMove(seats, seatIndex, tokenId, roll) {
  const seat = seats.find((s) => s.seatIndex === seatIndex);
  if (!seat) return null;
  const from = seat.tokens[tokenId];
  if (from === undefined || !canMove(from, roll)) return null;
  const to = targetDistance(from, roll);
  const captures = capturesAt(seats, seatIndex, ringSquare(seatIndex, to));
  const reachedHome = to === PATH_LENGTH;
  return { seatIndex, tokenId, from, to, roll, captures, reachedHome, extraTurn: roll === 6 || captures.length > 0 || reachedHome };
}

// Applies a planned move to the seats (mutates) and returns the plan.
function applyMove(seats, plan) {
  const seat = seats.find((s) => s.seatIndex === plan.seatIndex);
  seat.tokens[plan.tokenId] = plan.to;
  for (const c of plan.captures) {
    const victim = seats.find((s) => s.seatIndex === c.seatIndex);
    victim.tokens[c.tokenId] = 0;
  }
  return plan;
}

function homeCount(tokens) {
  return tokens.filter((d) => d === PATH_LENGTH).length;
}

module.exports = {
  RING, PATH_LENGTH, LAST_RING_DISTANCE, SEAT_OFFSET, STAR_OFFSET,
  startSquare, ringSquare, isSafeSquare, canMove, targetDistance, legalMoves, capturesAt, planMove, applyMove, homeCount,
};
