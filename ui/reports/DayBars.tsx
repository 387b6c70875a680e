import { memo, useId, useMemo, useState, type MouseEvent } from 'react';
import { toDayString } from '../model/days';
import { oneDecimal } from '../tracking/todayFigures';
import type { Hours } from '../model/types';
import { barAt, barBox, barOutlines, barRowPx, barRowWidthPx, barWidthPx } from './dayBarGeometry';
import type { DayFigures } from './reportFigures';

const dayLabel = (day: DayFigures) => `${toDayString(day.start)} — ${oneDecimal(day.h)}h`;

/**
 * One bar per day of the range, its height the day's share of the busiest day, its tooltip the
 * day and its hours. A range of years draws hundreds of bars, so they are two outlines; the
 * tooltip belongs to a box laid over the bar under the pointer, and screen readers get the
 * worked days as one description of the chart.
 */
export const DayBars = memo(function DayBars({ perDay, maxDay, dayCount }: { perDay: readonly DayFigures[]; maxDay: Hours; dayCount: number }) {
  const descriptionId = useId();
  const width = barWidthPx(dayCount);
  const outlines = useMemo(() => barOutlines(perDay, maxDay, width), [perDay, maxDay, width]);
  const description = useMemo(() => {
    const worked = perDay.filter((day) => day.h > 0);
    return worked.length > 0 ? worked.map(dayLabel).join(', ') : 'No hours in range.';
  }, [perDay]);
  // The bar under the pointer, for the bars it was found on: a new range has other bars.
  const [hovered, setHovered] = useState<{ perDay: readonly DayFigures[]; n: number } | null>(null);
  const shown = hovered?.perDay === perDay ? hovered.n : -1;

  const onMouseMove = (event: MouseEvent<SVGSVGElement>) => {
    const row = event.currentTarget.getBoundingClientRect();
    const n = barAt(perDay, maxDay, width, event.clientX - row.left, event.clientY - row.top);
    setHovered((h) => (h?.perDay === perDay && h.n === n ? h : { perDay, n }));
  };
  const box = shown >= 0 ? barBox(perDay, maxDay, width, shown) : null;
  return (
    <>
      <svg
        role="img"
        aria-label="Hours per day"
        aria-describedby={descriptionId}
        className="day-bars"
        width={barRowWidthPx(perDay.length, width)}
        height={barRowPx}
        onMouseMove={onMouseMove}
        onMouseLeave={() => setHovered(null)}
      >
        <path className="day-bar" d={outlines.idle} />
        <path className="day-bar worked" d={outlines.worked} />
        {box && (
          <rect className="day-bar-hover" x={box.x} y={box.y} width={box.width} height={box.height}>
            <title>{dayLabel(perDay[shown]!)}</title>
          </rect>
        )}
      </svg>
      <p id={descriptionId} hidden>
        {description}
      </p>
    </>
  );
});
