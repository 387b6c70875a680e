// The generation under which a load reply (`load_db`, `load_timeline`) hands over the
// command-line companion's rows. The native side keeps those rows through saves that lack
// them until a save names the generation of a reply that held them, which the page took in:
// a reply that goes astray, or that the page drops, then never costs the companion's rows.

/** The member of a load reply, and of a native save's data, that holds the generation. */
export const loadGenerationMember = 'loadGeneration';

/**
 * A parsed load reply without its generation member, and the generation it held: null when
 * it held none or anything but a positive whole number. Anything but an object comes back as
 * it is.
 */
export function splitLoadReply(reply: unknown): { rest: unknown; generation: number | null } {
  if (typeof reply !== 'object' || reply === null || Array.isArray(reply) || !(loadGenerationMember in reply)) {
    return { rest: reply, generation: null };
  }
  const { [loadGenerationMember]: value, ...rest } = reply as Record<string, unknown>;
  const generation = typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : null;
  return { rest, generation };
}
