import { memo } from 'react';
import { oneDecimal } from '../tracking/todayFigures';
import type { Hours } from '../model/types';
import type { ProjectFigures } from './reportFigures';

export const donutColors = ['#D97B29', '#2E6B4F', '#3E6B8C', '#9a6a14', '#6b4f8c', '#c97b7b', '#5a7d5a', '#8c5a3c'];

const c = 60;
const radius = 45;

function point(angle: number): string {
  return `${c + radius * Math.cos(angle)} ${c + radius * Math.sin(angle)}`;
}

/**
 * The wedges of one colour as one outline each (a range can hold hundreds of projects, eight
 * colours); a wedge that holds all the hours is a full disc, since an arc back to its own start
 * would draw nothing.
 */
function wedgeOutlines(byProject: readonly ProjectFigures[], totalH: Hours): { discs: string[]; outlines: string[] } {
  const discs: string[] = [];
  const outlines = donutColors.map(() => '');
  let angle = -Math.PI / 2;
  byProject.forEach((p, i) => {
    const fraction = totalH > 0 ? p.h / totalH : 0;
    const from = angle;
    angle += fraction * 2 * Math.PI;
    const color = i % donutColors.length;
    if (fraction >= 1) discs.push(donutColors[color]!);
    else outlines[color] += `M${c} ${c} L${point(from)} A${radius} ${radius} 0 ${fraction > 0.5 ? 1 : 0} 1 ${point(angle)} Z`;
  });
  return { discs, outlines };
}

/**
 * A donut of each project's share of the hours, clockwise from the top, with the total inside;
 * its description names every project with its hours for screen readers.
 */
export const HoursDonut = memo(function HoursDonut({ byProject, totalH }: { byProject: readonly ProjectFigures[]; totalH: Hours }) {
  const label = (p: ProjectFigures) => `${p.name || '(no name)'} — ${oneDecimal(p.h)}h`;
  const { discs, outlines } = byProject.length === 1 ? { discs: [donutColors[0]!], outlines: [] } : wedgeOutlines(byProject, totalH);
  return (
    <svg width={120} height={120} viewBox="0 0 120 120" role="img" aria-label="Hours by project">
      <desc>{byProject.map(label).join(', ')}</desc>
      {discs.map((color, i) => (
        <circle key={`disc${i}`} cx={c} cy={c} r={radius} fill={color} />
      ))}
      {outlines.map((d, i) => d !== '' && <path key={i} d={d} fill={donutColors[i]} stroke="var(--card)" strokeWidth={1.5} />)}
      <circle cx={c} cy={c} r={26} fill="var(--card)" />
      <text x={c} y={58} textAnchor="middle" fontFamily="IBM Plex Mono" fontSize={11} fontWeight={600} fill="var(--ink)">
        {oneDecimal(totalH)}h
      </text>
      <text x={c} y={70} textAnchor="middle" fontFamily="IBM Plex Mono, monospace" fontSize={8.5} fill="var(--void)" letterSpacing="0.08em">
        TOTAL
      </text>
    </svg>
  );
});
